// The element bases are header-only; this unit gives the library an object file and checks that
// every header compiles on its own.
#include "BiasedClipper.h"
#include "ChirpHP.h"
#include "CommonBase.h"
#include "FastExp.h"
#include "LcgRandom.h"
#include "ModuleBase.h"
#include "OnePole.h"
#include "RampLength.h"
#include "SZBase.h"
#include "SaturatingIntegrator.h"
#include "SmoothVolume.h"
#include "TenthOrderLowpass.h"
