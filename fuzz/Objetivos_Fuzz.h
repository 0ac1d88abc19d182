// Objetivos_Fuzz: what the fuzz targets do with the bytes they are given.
//
// Shared by the libFuzzer programs (Fuzz_Superficie, Fuzz_Archivo) and by the test that replays
// every input kept from them, so a kept input goes through exactly the code that found it.
//
// Needs: SDL 1.2, SDL_image 1.2, the image module (Mirror, Prepara_Imagen_GL). No OpenGL context:
// the preparation for the upload is checked against what glTexImage2D would read, without the
// upload itself.
#ifndef OBJETIVOS_FUZZ_H
#define OBJETIVOS_FUZZ_H

#include <cstddef>
#include <cstdint>
#include <string>

// Builds a surface from the bytes (width, height, pitch, bytes and bits per pixel, masks, then
// the pixels), makes both mirror copies and the upload copy, and checks each against the source.
// Returns "" when everything holds, else what did not.
std::string Prueba_Superficie(const uint8_t* datos, size_t tam);

// Loads the bytes as a picture file through SDL_image, as the texture loaders do, and prepares
// a usable picture for the upload; checks the upload copy against the picture and that what
// OpenGL would read lies within it. Returns "" when everything holds, else what did not.
std::string Prueba_Archivo(const uint8_t* datos, size_t tam);

#endif
