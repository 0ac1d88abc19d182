// Escritura_Imagenes: small PNG, JPEG, BMP and TGA writers.
//
// The data generator writes the program's pictures with them, and the tests write their
// fixtures (RGBA, RGB, grey, paletted and 16-bit PNG, JPEG, BMP and TGA). Pixels are given top row
// first, tightly packed, as the files store them. Each writer returns false when the file cannot be
// written, and never leaves a half-written file behind under the requested name.
//
// Needs: libpng, libjpeg.
#ifndef ESCRITURA_IMAGENES_H
#define ESCRITURA_IMAGENES_H

#include <string>
#include <vector>

// An 8-bit picture in memory: canales is 1 (grey), 2 (grey, alpha), 3 (RGB) or 4 (RGBA).
struct t_imagen {
    int ancho = 0;
    int alto = 0;
    int canales = 0;
    std::vector<unsigned char> pixeles;

    t_imagen() = default;
    t_imagen(int ancho, int alto, int canales)
        : ancho(ancho), alto(alto), canales(canales),
          pixeles(static_cast<size_t>(ancho) * alto * canales, 0) {}

    // First byte of the pixel at column x, row y (row 0 at the top).
    unsigned char* en(int x, int y) {
        return &pixeles[(static_cast<size_t>(y) * ancho + x) * canales];
    }
    const unsigned char* en(int x, int y) const {
        return &pixeles[(static_cast<size_t>(y) * ancho + x) * canales];
    }
};

// RGB pictures side by side, tops aligned, hueco white columns between them, on a white
// background as tall as the tallest.
t_imagen Tira(const std::vector<t_imagen>& paneles, int hueco);

// Writes an 8-bit PNG with the picture's own channels.
bool Escribe_PNG(const std::string& ruta, const t_imagen& imagen);

// Writes an 8-bit paletted PNG: one index per pixel into paleta (RGB triples).
bool Escribe_PNG_Paleta(const std::string& ruta, int ancho, int alto,
                        const std::vector<unsigned char>& indices,
                        const std::vector<unsigned char>& paleta);

// Writes a 16-bit PNG from 8-bit data, each sample widened to 16 bits.
bool Escribe_PNG_16(const std::string& ruta, const t_imagen& imagen);

// Writes a baseline JPEG from an RGB (3) or grey (1) picture, or a CMYK one from four channels
// (libjpeg adds Adobe's marker; the bytes are stored as given, so a caller that wants Adobe's
// inverted convention inverts them).
bool Escribe_JPEG(const std::string& ruta, const t_imagen& imagen, int calidad = 92);

// Writes an uncompressed BMP from an RGB (3) or RGBA (4) picture: 24 or 32 bits per pixel, blue
// first within a pixel and the bottom row first, as the format lays them out.
bool Escribe_BMP(const std::string& ruta, const t_imagen& imagen);

// Writes an uncompressed TGA from an RGB (3) or RGBA (4) picture: 24 or 32 bits per pixel, blue
// first within a pixel, top row first.
bool Escribe_TGA(const std::string& ruta, const t_imagen& imagen);

// Writes raw bytes (for fixtures that are not pictures: empty, truncated, text).
bool Escribe_Bytes(const std::string& ruta, const std::vector<unsigned char>& bytes);

// Reads a whole file; an empty vector when it cannot be read.
std::vector<unsigned char> Lee_Bytes(const std::string& ruta);

#endif
