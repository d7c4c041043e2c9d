// VELLOQUINE: a pre-writing notebook for novelists. The program reads no
// arguments and no environment variables of its own.

#include "app_context.h"

int main() { velloquine::run_app(); }
