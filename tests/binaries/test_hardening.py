"""The Windows programs keep what the compiler and linker give against memory faults: stack
canaries and checked copies compiled in and linked statically, and the loader's address
randomisation and no-execute data switched on in the headers.

Reads the programs of build/win32 and build/win64 (build both presets first)."""

import glob
import json
import os
import shlex
import subprocess

import pefile
import pytest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PRESETS = {"win32": "i686-w64-mingw32", "win64": "x86_64-w64-mingw32"}
PROGRAMS = ("shopfront.exe", "shopfront-stamp.exe", "shopfront-layout.exe")

DYNAMIC_BASE = pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE"]
NX_COMPAT = pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_NX_COMPAT"]
HIGH_ENTROPY_VA = pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA"]
RELOCS_STRIPPED = pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_RELOCS_STRIPPED"]
BASERELOC = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]

# libssp's failure routine prints this; it is in the file only when the routine was linked.
STACK_SMASHING_MESSAGE = b"*** stack smashing detected ***"
# Runtime libraries that must be inside the program, never beside it.
MINGW_RUNTIME_DLLS = ("libssp", "libgcc", "libstdc++", "libwinpthread")


def built(preset, name):
    path = os.path.join(REPO, "build", preset, name)
    if not os.path.isfile(path):
        pytest.fail(f"{path} does not exist: build the {preset} preset first", pytrace=False)
    return path


def load(path):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    return pe


@pytest.mark.parametrize("program", PROGRAMS)
@pytest.mark.parametrize("preset", sorted(PRESETS))
def test_the_loader_randomises_the_program_and_keeps_data_non_executable(preset, program):
    pe = load(built(preset, program))
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    assert flags & DYNAMIC_BASE, "DYNAMIC_BASE (ASLR) is off"
    assert flags & NX_COMPAT, "NX_COMPAT (DEP) is off"
    if pe.OPTIONAL_HEADER.Magic == pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS:
        assert flags & HIGH_ENTROPY_VA, "HIGH_ENTROPY_VA is off in the 64-bit program"
    # Without relocations the loader cannot move the image, whatever DYNAMIC_BASE says.
    assert not pe.FILE_HEADER.Characteristics & RELOCS_STRIPPED, "relocations stripped"
    assert pe.OPTIONAL_HEADER.DATA_DIRECTORY[BASERELOC].Size > 0, "no base relocation table"


@pytest.mark.parametrize("program", PROGRAMS)
@pytest.mark.parametrize("preset", sorted(PRESETS))
def test_the_stack_protector_runtime_is_linked_into_the_program(preset, program):
    path = built(preset, program)
    imports = getattr(load(path), "DIRECTORY_ENTRY_IMPORT", [])
    imported = [entry.dll.decode().lower() for entry in imports]
    assert "kernel32.dll" in imported, imported
    beside = [dll for dll in imported if dll.startswith(MINGW_RUNTIME_DLLS)]
    assert not beside, f"{program} needs {beside} beside it"
    with open(path, "rb") as f:
        assert STACK_SMASHING_MESSAGE in f.read(), "libssp's __stack_chk_fail is not in the program"


def compile_commands(preset):
    with open(built(preset, "compile_commands.json"), encoding="utf-8") as f:
        return [entry for entry in json.load(f) if entry["file"].endswith((".c", ".cpp"))]


@pytest.mark.parametrize("preset", sorted(PRESETS))
def test_every_source_is_compiled_with_canaries_and_checked_copies(preset):
    entries = compile_commands(preset)
    assert entries
    for entry in entries:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        assert "-fstack-protector-strong" in arguments, entry["file"]
        assert "-D_FORTIFY_SOURCE=2" in arguments, entry["file"]
        # The checked copies exist only where the optimiser runs.
        assert any(a.startswith("-O") and a not in ("-O0",) for a in arguments), entry["file"]


def undefined_symbols(preset):
    objects = glob.glob(os.path.join(REPO, "build", preset, "**", "*.obj"), recursive=True)
    assert objects, f"no object files under build/{preset}"
    nm = PRESETS[preset] + "-nm"
    result = subprocess.run([nm, "--undefined-only", "--format=just-symbols", *objects],
                            capture_output=True, text=True, check=True)
    return set(result.stdout.split())


@pytest.mark.parametrize("preset", sorted(PRESETS))
def test_the_compiled_code_calls_the_canary_and_checked_copy_routines(preset):
    symbols = undefined_symbols(preset)
    # i686 symbols carry a leading underscore.
    names = {s.lstrip("_") for s in symbols}
    assert "stack_chk_fail" in names and "stack_chk_guard" in names, "no stack canaries compiled in"
    assert any(n.endswith("_chk") and n != "stack_chk_fail" for n in names), "no checked copies compiled in"
