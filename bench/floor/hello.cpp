// The floor for start-up: a C++ program that prints one line and exits.
#include <iostream>

int main() {
  std::cout << "0 status-item title \"hello\"" << std::endl;
  return 0;
}
