#pragma once

// The framework's shared effect units, for products that use several of them.

#include "framework/fx/BandComp.h"
#include "framework/fx/Chorus.h"
#include "framework/fx/Cuts.h"
#include "framework/fx/Downsample.h"
#include "framework/fx/Drive.h"
#include "framework/fx/Echo.h"
#include "framework/fx/Eq3.h"
#include "framework/fx/Filters.h"
#include "framework/fx/Room.h"
#include "framework/fx/Tremolo.h"
