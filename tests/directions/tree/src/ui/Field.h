#pragma once

#include "cards/Card.h"
#include <QLineEdit>
