#pragma once

#include "platform/script/Host.h"

#include <memory>

// A fresh script environment with everything the program offers its scripts: the control and data
// classes under their script names and ancestors, and the helper functions (date arithmetic, options,
// employees, paths). Each compiled text gets its own, since owners add objects and functions to it.
std::shared_ptr<script::Environment> MakeScriptEnvironment();

// Loads the picture stored under script number Nr into the image control (a QLabel); the format is
// read from the data, JPEG when it cannot be told. False, and the picture unchanged, on any failure.
class QLabel;
bool LoadScriptImage(QLabel* image, int Nr);
