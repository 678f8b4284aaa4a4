#include "batch/ConvProg.h"

CConvProg *g_pConvProg = nullptr;
