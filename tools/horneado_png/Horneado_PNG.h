// Horneado_PNG: a baked picture written as a PNG file with the project's image writer.
//
// Kept apart from the baker so that the framework's baking library needs nothing beyond OpenGL:
// the image writer (libpng) comes with the project's data generator, and only the project's own
// programs and tests write PNG files.
//
// Needs: the baker, the image writers.
#ifndef HORNEADO_PNG_H
#define HORNEADO_PNG_H

class c_horneador;

// Writes the last picture of the baker as an RGBA PNG, top row first as files keep it. False,
// with a line on standard error, when there is no picture or the file cannot be written.
bool Escribe_PNG_Horneado(const c_horneador& horneador, const char* ruta);

#endif
