#include "app/Driver.h"
#include "roster/GameManager.h"
