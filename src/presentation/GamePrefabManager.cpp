#include "presentation/GamePrefabManager.h"
