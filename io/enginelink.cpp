#include "enginelink.h"
