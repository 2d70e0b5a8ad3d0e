#pragma once

#include "core/Core.h"
#include <QTest>
