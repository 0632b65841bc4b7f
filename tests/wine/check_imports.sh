#!/usr/bin/env bash
# kerfit.exe must run from any folder on any Windows, alone: it may import
# only DLLs that Windows itself provides.
#   check_imports.sh OBJDUMP KERFIT_EXE
set -euo pipefail
objdump=$1
exe=$2
system_dlls='^(kernel32|msvcrt|user32|advapi32|ntdll)\.dll$'

mapfile -t dlls < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
if [ "${#dlls[@]}" -eq 0 ]; then
  echo "FAIL: no imported DLL found in $exe (is it a Windows executable?)"
  exit 1
fi
status=0
for dll in "${dlls[@]}"; do
  if [[ ${dll,,} =~ $system_dlls ]]; then
    echo "ok   $dll"
  else
    echo "FAIL $dll is not a system DLL: kerfit.exe would need it beside it"
    status=1
  fi
done
exit "$status"
