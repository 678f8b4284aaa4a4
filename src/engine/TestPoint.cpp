/*
 * The program-wide test hook; while it stays empty, AtTestPoint with it returns 0 at every place.
 */
#include "engine/TestPoint.h"

TestHook g_testHook;
