#pragma once

#include "ui/Field.h"
