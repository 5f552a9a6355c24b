/*
 * Hands the command line to startUp and exits with its result.
 */
#include "host/start_up.h"

int main(int argc, char** argv)
{
    return orv::startUp(argc, argv);
}
