/* A Python interpreter of this build's architecture, so that the i386 library
 * can be loaded through ctypes as a 32-bit Python program would load it. */
#include <Python.h>

int main(int argc, char** argv) { return Py_BytesMain(argc, argv); }
