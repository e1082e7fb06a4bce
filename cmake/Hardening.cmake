# The hardening every shipped binary is built with: Debian's build flags
# (dpkg-buildflags with hardening=+all on amd64) and, for the Windows cross
# build, MinGW's counterparts.
#
#   -fstack-protector-strong     a canary in every function with a local array
#                                or an address taken (Windows: libssp, linked
#                                statically by the driver)
#   -D_FORTIFY_SOURCE=2          the C library's checked memcpy/sprintf/...
#                                where the size is known (optimised builds only)
#   -fstack-clash-protection     large stack frames probed page by page (Linux)
#   -fcf-protection              (Linux) CET's indirect branch tracking and shadow
#                                stack marks (endbr64; a no-op on CPUs without)
#   -z relro -z now              relocations read-only after start-up, every
#                                symbol bound at load (Linux)
#   --dynamicbase --nxcompat     ASLR (64-bit) and no execution from data pages
#   --high-entropy-va            (Windows)
#
# None of them touches floating-point arithmetic: the chain's samples stay
# bit for bit those of the exactness tests. The sanitizer and fuzzer builds go
# without (the sanitizers bring their own checks, and fortified functions hide
# accesses from AddressSanitizer); HALVERN_HARDENING=OFF builds without, to
# measure what it costs (BM_ProcessBlock in bench/).

option(HALVERN_HARDENING "Build with the stack protector, _FORTIFY_SOURCE, CET, RELRO and bind-now" ON)

if(NOT HALVERN_HARDENING OR NOT HALVERN_SANITIZE STREQUAL "" OR HALVERN_FUZZ OR EMSCRIPTEN)
    return()
endif()

add_compile_options(-fstack-protector-strong "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
if(MINGW)
    add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va)
else()
    add_compile_options(-fstack-clash-protection -fcf-protection)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
