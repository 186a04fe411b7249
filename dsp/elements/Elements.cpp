// The element bases are header-only; this unit gives the library an object file and checks that
// every header compiles on its own.
#include "BiasedClipper.h"
#include "CommonBase.h"
#include "FastExp.h"
#include "ModuleBase.h"
#include "OnePole.h"
#include "RampLength.h"
#include "SZBase.h"
#include "SaturatingIntegrator.h"
#include "SmoothVolume.h"
#include "spring/ChirpHP.h"
#include "spring/LcgRandom.h"
#include "spring/TenthOrderLowpass.h"
