#include <cstdio>

#include "tachyra.h"

int main(int argc, char **argv) { return tachyra_main(argc, argv, stdout, stderr); }
