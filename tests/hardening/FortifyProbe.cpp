// Copies its argument into a buffer of eight bytes and prints it. Built as
// the program is, with _FORTIFY_SOURCE in effect, the copy is checked: the C
// library ends the probe when the argument does not fit.
#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
  if (argc != 2) {
    return 2;
  }
  char buffer[8];
  std::strcpy(buffer, argv[1]);
  std::puts(buffer);
  return 0;
}
