#!/usr/bin/env bash
# Installs what is needed, builds the converter and converts a sample Telmora
# database (cities, customers, suppliers, the catalogue tables and the products with their
# opening stock) into a sample Quavino file with the embedded Firebird engine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target telmora-converter telmora-sample ConversorTelmora

mkdir -p sample
rm -f sample/QUAVINO-copia-*  # the safety copies of earlier demos
./build/tools/telmora-sample schema "$PWD/sample/QUAVINO.FB" "$PWD/sample/telmora.db" 16
./build/src/telmora-converter \
  --source "Driver=SQLite3;Database=$PWD/sample/telmora.db;StepAPI=1;" \
  --target "$PWD/sample/QUAVINO.FB" \
  --tables CIDADES,CLIENTES,FORNECEDORES,CLASSIFICACAOFISCAL,FABRICANTES,FAMILIAS,GRUPOS,PRODUTOS \
  --estoque
echo
echo "O arquivo convertido está em sample/QUAVINO.FB (confira com: isql-fb -u SYSDBA sample/QUAVINO.FB);"
echo "a cópia de segurança feita antes da conversão, ao lado dele (sample/QUAVINO-copia-*.FB)."
echo "A janela do conversor: ./build/src/ConversorTelmora"
