// What happens when the disk is full, on the test command's small drive V:.
#include "SyncSupport.h"

using namespace kwtest;
