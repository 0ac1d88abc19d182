// Mirror: pixel access to SDL 1.2 surfaces and upside-down / left-right copies of them.
//
// Image files keep their top row first while OpenGL counts rows from the bottom, so the texture
// loader turns every picture over before the upload and the screen capture turns the frame read
// back from OpenGL over before saving it. Pixel values are in the surface's own format (a mapped
// colour); nothing here converts between formats.
//
// Needs: SDL 1.2. The machine is little-endian.
#ifndef MIRROR_H
#define MIRROR_H

#include <SDL/SDL.h>

// Masks of a pixel whose bytes are red, green, blue and alpha, read as a little-endian number:
// the layout of OpenGL's GL_RGB / GL_RGBA with GL_UNSIGNED_BYTE.
const Uint32 MASCARA_ROJO = 0x000000FF;
const Uint32 MASCARA_VERDE = 0x0000FF00;
const Uint32 MASCARA_AZUL = 0x00FF0000;
const Uint32 MASCARA_ALFA = 0xFF000000;

// Writes the pixel at column x, row y (row 0 at the top), locking the surface if it needs it.
// Pixels of 1 to 4 whole bytes only: for any other size, SDL's packed 1- and 4-bit pixels
// included, it writes nothing and prints "Error: Unknown bitdepth!".
void setpixel(SDL_Surface* surface, int x, int y, unsigned int pixel);

// Reads the pixel at column x, row y; never locks. 0 where setpixel would write nothing.
Uint32 getpixel(SDL_Surface* surface, int x, int y);

// A new surface of the same size, depth and masks with the rows in reverse order, or NULL when
// SDL cannot create it. The source is read without locking and stays the caller's.
SDL_Surface* MirrorSurfaceX(SDL_Surface* surface);

// A new surface like the source with each row reversed (left and right exchanged), or NULL when
// SDL cannot create it.
SDL_Surface* MirrorSurfaceY(SDL_Surface* surface);

#endif
