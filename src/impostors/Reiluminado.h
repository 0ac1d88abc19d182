// Reiluminado: a picture baked as albedo and normals (the baker's con_normales) lit again per
// texel by the scene's OpenGL light, in the fixed pipeline.
//
// The light's direction in the picture's frame is worked out on the processor for each picture
// drawn and sent as texture unit 0's constant colour (0.5 + 0.5 l, as the normals are encoded).
// Unit 0 holds the normals and takes the DOT3 of its texel with that colour: N.L, clamped at 0 as
// OpenGL's diffuse term is. Unit 1 adds the ambient term (its constant colour), unit 2 multiplies
// by the albedo and gives the coverage, which the alpha test cuts at a half. Fog applies after, as
// for any textured square. The pictures are arguments of activa, never fields a caller writes.
//
// The blend of three pictures lit as one (an octahedral atlas's three nearest cells) is set up
// here too, on six units: the three normals blended by the caller's weights, the DOT3 with the
// light, the ambient term, one picture's albedo. It needs the three normals in one frame.
//
// What it matches of the light: its diffuse part, taken as grey (the mean of its three channels,
// at most 1), and its ambient part plus the scene's ambient, for a material whose ambient and
// diffuse colours are the same (the 3D trees' are); the albedo is that colour. Left out:
// specular highlights, attenuation and spot cones, other lights than the one chosen, coloured
// diffuse light, and shadows the model casts on itself (they were not in the pictures either).
//
// A driver without the DOT3 combiner (OpenGL 1.3 or GL_ARB_texture_env_dot3) or without three
// texture units gets today's drawing of a picture on a lit square: the albedo modulated by the
// square's lighting; the first c_reiluminado made on such a driver says so once on standard error.
//
// Lifetime: a c_reiluminado holds one texture, made in its constructor and deleted in its
// destructor, so it lives inside the frame controller's lifetime and is never copied.
//
// Needs: OpenGL 1.3 and a current context.
#ifndef REILUMINADO_H
#define REILUMINADO_H

// Whether the driver has the DOT3 combiner and three texture units; says once on standard error
// when it has not.
bool Reiluminado_Disponible();

class c_reiluminado {
  public:
    unsigned int id_luz; // the OpenGL light matched: GL_LIGHT0 by default
    bool disponible;     // the driver has what it takes (found at construction)

    // Light 0; asks the driver, and makes the one-texel white texture that the stages which
    // only add or take the light's colour sample (a current context is needed).
    c_reiluminado();
    // Deletes that texture.
    ~c_reiluminado();
    // A copy would delete the same texture twice.
    c_reiluminado(const c_reiluminado&) = delete;
    c_reiluminado& operator=(const c_reiluminado&) = delete;

    // Reads the light's colours and sets the three units for the picture whose colour without
    // light (coverage in alpha) is texture albedo and whose normals (0.5 + 0.5 n) are texture
    // normales (unit 0 active at the end), and the alpha test; lighting is not touched (the
    // pictures do not use it). Without the combiner, the albedo on unit 0, modulated by the lit
    // square.
    void activa(unsigned int albedo, unsigned int normales);
    // Switches off the units and the alpha test that activa switched on; unit 0 is left active.
    void desactiva();
    // Between activa and desactiva: binds another picture's albedo and normals on their units,
    // the stages and the light's colours kept (a way whose squares show two pictures switches
    // so, at a small part of a desactiva and an activa). Unit 0 active.
    void cambia_imagenes(unsigned int albedo, unsigned int normales) const;

    // Sends, as unit 0's constant colour, the direction towards the light at the local point
    // centro, in the frame of a picture whose right, up and towards-the-eye axes are x, y and z
    // (unit vectors in the local coordinates of the current model-view matrix).
    void luz_en_imagen(const float* centro, const float* x, const float* y, const float* z) const;
    // The same for a picture whose centre and axes (unit, at right angles, x cross y along z)
    // are given in eye coordinates: for one whose local frame is squashed or turned flat onto
    // the screen.
    void luz_en_imagen_ojo(const float* centro, const float* x, const float* y,
                           const float* z) const;

    // The texture coordinate (s, t) on every unit the drawing samples a picture on (activa
    // sets the white texel's once), before a vertex.
    void coordenada(float s, float t) const;

    // The blend of three pictures' normals lit as one (an octahedral atlas's three nearest
    // cells, their normals in one frame): whether the driver has the UNIDADES_MEZCLA units.
    bool mezcla_disponible() const;
    // Sets the six units of the blend, unit 0 active at the end, and the alpha test: units 0 to
    // 2 blend the three pictures' normals (texture normales) and coverage by the weights in
    // units 1 and 2's constant alpha (the caller's, as for any blend of three), unit 3 takes the
    // DOT3 with the light (luz_mezcla), unit 4 adds the ambient term, unit UNIDAD_ALBEDO_MEZCLA
    // multiplies by one picture's albedo (texture albedo).
    void activa_mezcla(unsigned int albedo, unsigned int normales);
    // Switches off the six units and the alpha test; unit 0 is left active.
    void desactiva_mezcla();
    // Sends into unit 3 the light at the local point centro on the local axes, where the blended
    // normals are.
    void luz_mezcla(const float* centro) const;

  private:
    // Found by activa: the light's diffuse part as grey, and the ambient term.
    float difusa;
    float ambiente[4];
    // One white texel for the stages that only add or take a constant: an enabled unit samples
    // its texture whether its stage reads it or not, and one texel read nearest costs the least.
    unsigned int id_blanco;

    // Reads the light's colours into difusa and ambiente.
    void lee_luz();
};

// Units of the relit blend, and the one that takes the albedo's coordinate.
const int UNIDADES_MEZCLA = 6;
const int UNIDAD_ALBEDO_MEZCLA = UNIDADES_MEZCLA - 1;

// The direction towards light id_luz at the local point centro, unit length, in the local
// coordinates of the current model-view matrix; OpenGL keeps the light's position in eye
// coordinates, as it was when the position was sent.
void Direccion_Luz_Local(unsigned int id_luz, const float* centro, float* direccion);

#endif
