# The browser edition's static site, built into web-site/ of this build from
# web/page/, the engine's module of this build (halvern_wasm) and the
# resources the page reads (scripts/build-web-site.sh says what goes where).
# Rebuilt when any of them changes.
file(GLOB_RECURSE halvern_web_page_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/page/*")
file(GLOB halvern_web_fonts CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/*.ttf")
set(HALVERN_WEB_SITE "${CMAKE_BINARY_DIR}/web-site")
# The mark the script leaves in the site: a site removed by hand is rebuilt.
set(halvern_web_site_stamp "${HALVERN_WEB_SITE}/.halvern-web-site")
add_custom_command(OUTPUT "${halvern_web_site_stamp}"
    COMMAND "${CMAKE_COMMAND}" -E env "HALVERN_WASM=${HALVERN_WASM_MODULE}"
            "${CMAKE_SOURCE_DIR}/scripts/build-web-site.sh" "${HALVERN_WEB_SITE}"
    DEPENDS halvern_wasm "${HALVERN_WASM_MODULE}" "${CMAKE_SOURCE_DIR}/scripts/build-web-site.sh"
            ${halvern_web_page_files} ${halvern_web_fonts}
            "${CMAKE_SOURCE_DIR}/web/engine/halvern-engine.mjs"
            "${CMAKE_SOURCE_DIR}/resources/bgFull.svg"
            "${CMAKE_SOURCE_DIR}/tools/parameters.json"
            "${CMAKE_SOURCE_DIR}/tools/panel.json"
            "${CMAKE_SOURCE_DIR}/resources/presets/factory-presets.json"
            "${CMAKE_SOURCE_DIR}/tools/web/make-woff2.py" "${CMAKE_SOURCE_DIR}/tools/web/module-preloads.py"
    COMMENT "Building the browser edition's site (web-site/)"
    VERBATIM)
add_custom_target(halvern_web_site ALL DEPENDS "${halvern_web_site_stamp}")
