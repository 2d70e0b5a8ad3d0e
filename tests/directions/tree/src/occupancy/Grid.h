#pragma once

#include <cards/Card.h>
