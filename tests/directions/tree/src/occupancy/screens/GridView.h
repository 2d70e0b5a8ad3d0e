#pragma once

#include "accounts/screens/AccountView.h"
#include "occupancy/Grid.h"
