#include "radioprog/main.h"

int main(int argc, char **argv) { return radioprog_main(argc, argv); }
