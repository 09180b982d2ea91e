#include "project/events.h"
