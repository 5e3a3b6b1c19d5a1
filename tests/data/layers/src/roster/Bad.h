#include "scene/GameScene.h"
