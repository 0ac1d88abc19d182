/* Carpeta_Datos.h: the marker of an installed data folder, installed into it
 * (share/impostores/). The pkg-config flags include it in every unit of a program built with
 * them (-include), so that the program carries the folder it was built against, wherever the
 * install was put: the compiler names this file by the path it opened it at.
 *
 * The definition is weak since every unit of the program holds one; the framework's data lookup
 * (Datos.h, rule 4) declares it weak too, so a program built with no marker links as well. */
#ifdef __cplusplus
extern "C"
#endif
    __attribute__((weak)) const char impostores_datos_instalados[] = __FILE__;
