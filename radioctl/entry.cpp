#include "radioctl/radioctl.h"

int main(int argc, char **argv) { return radioctl_main(argc, argv); }
