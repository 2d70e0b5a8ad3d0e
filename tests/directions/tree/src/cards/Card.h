#pragma once

#include "core/Core.h"
#include "sub/Deep.h"
