#pragma once

#include <string>

// The framework's modal message box: returns once the person dismissed it.
void MsgBox(const std::string& text);
