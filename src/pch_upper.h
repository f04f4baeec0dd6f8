#pragma once
#include <QtWidgets>
#include "pch_lower.h"
