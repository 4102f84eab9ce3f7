# quorvelle_samples: renders Quorvelle.samples once with scripts/make-samples (rebuilt only when the tool
# changes) and places it in the VST3 bundle's Contents/Resources and beside the standalone program, where the
# samples index looks first. Needs fluidsynth, sox, oggenc and the FluidR3 GM soundfont (scripts/deps).
find_package (Python3 REQUIRED COMPONENTS Interpreter)

set (QUORVELLE_SAMPLES_FILE "${CMAKE_BINARY_DIR}/samples/Quorvelle.samples")

add_custom_command (OUTPUT "${QUORVELLE_SAMPLES_FILE}"
    COMMAND "${Python3_EXECUTABLE}" "${QUORVELLE_ROOT}/scripts/make-samples"
            --output "${QUORVELLE_SAMPLES_FILE}" --work "${CMAKE_BINARY_DIR}/samples"
    DEPENDS "${QUORVELLE_ROOT}/scripts/make-samples"
    COMMENT "Rendering Quorvelle.samples from the FluidR3 GM soundfont"
    USES_TERMINAL
    VERBATIM)

add_custom_target (quorvelle_samples
    COMMAND "${CMAKE_COMMAND}" -E make_directory "$<TARGET_FILE_DIR:Quorvelle_VST3>/../Resources"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${QUORVELLE_SAMPLES_FILE}" "$<TARGET_FILE_DIR:Quorvelle_VST3>/../Resources/"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "$<TARGET_FILE_DIR:Quorvelle_Standalone>"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${QUORVELLE_SAMPLES_FILE}" "$<TARGET_FILE_DIR:Quorvelle_Standalone>/"
    DEPENDS "${QUORVELLE_SAMPLES_FILE}"
    COMMENT "Placing Quorvelle.samples in the VST3 bundle and beside the standalone program"
    VERBATIM)
