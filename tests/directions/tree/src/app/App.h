#pragma once

#include "cards/screens/Editor.h"
