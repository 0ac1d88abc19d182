// Luces: one fixed-function OpenGL light and its marker.
//
// A c_luz holds the colours, position and spot parameters of a light and the OpenGL light it
// drives. Callers write the members, configure the light once as directional, point or spot,
// and then re-send its position (and spot direction) every frame after the camera transform, as
// OpenGL stores them in eye coordinates. Nothing here enables or disables a light or lighting.
//
// Needs: OpenGL 1.x and a current context for every operation but construction.
#ifndef LUCES_H
#define LUCES_H

class c_luz {
  public:
    float difusa[4];
    float ambiente[4];
    float especular[4];
    float posicion[4]; // w = 0: x, y, z is the direction towards the light
    float direccion[3];
    float corte;
    float exponente;
    unsigned int id_luz; // GL_LIGHT0 + i

    c_luz();
    ~c_luz();

    // Configure the OpenGL light luz (GL_LIGHT0 + i) from the members and drive it from now on.
    void direccional(unsigned int luz);
    void puntual(unsigned int luz);
    void focal(unsigned int luz);

    // Send the position, or the spot direction, again under the current model-view matrix.
    void posiciona();
    void direcciona();

    // Draw the light's marker, only while its OpenGL light is enabled.
    void ver_direccional();
    void ver_puntual();
    void ver_focal();
};

#endif
