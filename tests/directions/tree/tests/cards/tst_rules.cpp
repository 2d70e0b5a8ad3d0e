#include "support/Support.h"
#include "cards/Card.h"
