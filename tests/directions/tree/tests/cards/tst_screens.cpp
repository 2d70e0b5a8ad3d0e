#include "support/Support.h"
#include "app/App.h"
