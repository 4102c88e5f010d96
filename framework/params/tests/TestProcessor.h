#pragma once

#include "framework/params/Parameters.h"
#include "testing/TestProcessor.h"

namespace qv
{
using TestProcessor = qtest::ParamProcessor;
} // namespace qv
