#pragma once
// The registry lives in core now, so that every module can keep one without depending on render.
#include "engine/core/ComponentRegistry.h"
