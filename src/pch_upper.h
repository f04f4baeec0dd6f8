#pragma once
#include "pch_lower.h"
#include <QtWidgets>
