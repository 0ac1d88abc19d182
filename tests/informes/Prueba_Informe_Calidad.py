#!/usr/bin/env python3
"""The quality report's forest section on small fixtures: the goals judged on the least frame of
each part of the path, the popping as the forest's change over the truth's, and nothing written
for a run that did not measure the forest.
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))

import informe_calidad  # noqa: E402

CABECERA_FOTOGRAMAS = ("fotograma\tt\tparte\tojo_x\tojo_y\tojo_z\tk\tiou_fina\terror_rms_fina\t"
                       "cobertura_verdad\tarboles_3d\tarboles_octaedricos\tarboles_foto\t"
                       "arboles_puntos\n")
AJUSTES = {"arboles": "100000", "lado": "2000.0", "fin_3d": "40", "fin_octaedrica": "600",
           "fin_foto": "600", "limite": "600", "fundido": "6", "k": "4", "fotogramas": "4",
           "rachas": "2", "fotogramas_racha": "3", "frames_camino": "1000", "segundos": "600",
           "segundos_proceso": "580", "carga_antes": "1.00", "carga_despues": "1.50"}


def escribe_figuras(carpeta, fotogramas, saltos):
    """The laboratory's forest files: frames as (part, IoU), pairs as (part, forest, truth)."""
    os.makedirs(os.path.join(carpeta, "imagenes"), exist_ok=True)
    with open(os.path.join(carpeta, "bosque.tsv"), "w") as f:
        f.write(CABECERA_FOTOGRAMAS)
        for i, (parte, iou) in enumerate(fotogramas):
            f.write("%d\t%.4f\t%s\t0\t1.7\t0\t4\t%.5f\t0.1\t0.3\t5\t900\t0\t0\n"
                    % (i, i / 10.0, parte, iou))
    with open(os.path.join(carpeta, "saltos.tsv"), "w") as f:
        f.write("racha\tfotograma\tt\tparte\tcambio_bosque\tcambio_verdad\n")
        for j, (parte, bosque, verdad) in enumerate(saltos):
            f.write("0\t%d\t0.5\t%s\t%.6f\t%.6f\n" % (j + 1, parte, bosque, verdad))
    with open(os.path.join(carpeta, "bosque_ajustes.tsv"), "w") as f:
        f.write("clave\tvalor\n")
        for clave, valor in AJUSTES.items():
            f.write("%s\t%s\n" % (clave, valor))


def objetivos(carpeta):
    """The goals table's rows of the section written from the figures in carpeta."""
    with tempfile.TemporaryDirectory() as docs:
        texto = "\n".join(informe_calidad.seccion_bosque(carpeta, docs))
    return [l for l in texto.split("\n")
            if l.startswith("| coverage IoU at least") or l.startswith("| popping:")]


class SeccionBosque(unittest.TestCase):
    def test_goals_are_judged_on_the_least_frame_of_each_part(self):
        casos = [
            # (frames, the walk's verdict, looking down's verdict)
            ([("paseo", 0.97), ("paseo", 0.95), ("vuelo", 0.91)], "met", "met"),
            # One walk frame short of 0.95 by 0.02; the rise is judged with the flight.
            ([("paseo", 0.97), ("paseo", 0.93), ("subida", 0.89), ("vuelo", 0.92)],
             "**not met**: short by 0.020 at worst, 1 of 2 frames below",
             "**not met**: short by 0.010 at worst, 1 of 2 frames below"),
        ]
        for fotogramas, paseo, abajo in casos:
            with self.subTest(fotogramas=fotogramas), tempfile.TemporaryDirectory() as carpeta:
                escribe_figuras(carpeta, fotogramas, [("paseo", 0.01, 0.01)])
                filas = objetivos(carpeta)
                self.assertTrue(filas[0].endswith("| %s |" % paseo), filas[0])
                self.assertTrue(filas[1].endswith("| %s |" % abajo), filas[1])

    def test_popping_is_the_forests_change_over_the_truths(self):
        casos = [
            # Pairs (part, forest, truth): the means' ratio against 1.5.
            ([("paseo", 0.011, 0.010), ("vuelo", 0.017, 0.010)], "1.40 times", "met"),
            ([("paseo", 0.030, 0.010), ("paseo", 0.030, 0.010)], "3.00 times",
             "**not met**: 2.00 times the goal"),
        ]
        for saltos, razon, veredicto in casos:
            with self.subTest(saltos=saltos), tempfile.TemporaryDirectory() as carpeta:
                escribe_figuras(carpeta, [("paseo", 0.96)], saltos)
                fila = objetivos(carpeta)[2]
                self.assertIn(razon, fila)
                self.assertTrue(fila.endswith("| %s |" % veredicto), fila)

    def test_a_run_without_the_forest_writes_no_section(self):
        with tempfile.TemporaryDirectory() as carpeta:
            self.assertEqual([], informe_calidad.seccion_bosque(carpeta, carpeta))


if __name__ == "__main__":
    unittest.main()
