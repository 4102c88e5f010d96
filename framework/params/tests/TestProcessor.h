#pragma once

#include "framework/params/Parameters.h"
#include "testing/TestProcessor.h"

using TestProcessor = qtest::ParamProcessor;
