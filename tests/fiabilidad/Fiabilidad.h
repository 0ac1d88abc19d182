// Fiabilidad: what the reliability tests share when they run the real program.
//
// The program's resident memory; the counts of its live OpenGL objects come from the Cuenta_GL
// report of the test support (Programa.h).
//
// Needs: /proc.
#ifndef FIABILIDAD_H
#define FIABILIDAD_H

#include "Programa.h"

// Resident memory of a process in kB (VmRSS of /proc/PID/status), -1 when it cannot be read.
long Memoria_Residente_KB(long pid);

#endif
