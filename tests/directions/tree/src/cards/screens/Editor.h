#pragma once

#include "occupancy/screens/GridView.h"
#include <QWidget>
