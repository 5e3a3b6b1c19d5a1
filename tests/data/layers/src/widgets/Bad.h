#include "framework/core/Singleton.h"
