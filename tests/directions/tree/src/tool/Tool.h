#pragma once

#include "occupancy/Grid.h"
