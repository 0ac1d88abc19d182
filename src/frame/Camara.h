// Camara: the camera steps shared by the frame controller's units (frame begin, with or without
// a background, and the target marker at the end of a frame). Internal to src/frame/.
#ifndef CAMARA_H
#define CAMARA_H

// Applies the look-at transform from the eye to the target, up (0, 1, 0), to the current matrix.
void Mira(const float ojo[3], const float enfoque[3]);

// Turns the scene about the world origin by the three angles in degrees: X first, then Y, then Z.
void Gira_Escena(const float rotacion[3]);

#endif
