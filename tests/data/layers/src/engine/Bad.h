#include "engine/Object.h"
#include "widgets/Widget.h"
