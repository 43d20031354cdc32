/*
 * Declares a table-driven runner: a static array pairs each parameter name with a pointer to a
 * private member function, and the single public method goes through that array. The private
 * functions share one signature so that they can be stored there. The one value that does not fit
 * the signature, the opening-stock choice, travels through a data member set at the start of each
 * run, so one object should not serve two runs at once.
 */
#pragma once
// TClassesConversaoController: runs one conversion. Starts the Quavino
// transaction, runs the reader of every selected table in the fixed order,
// commits and tells the operator how it went.
#include <QString>

#include "platform/FbDatabase.h"
#include "platform/FbTransaction.h"
#include "platform/SourceConnection.h"
#include "platform/Ui.h"
#include "shell/ListaParametros.h"

class TClassesConversaoController {
public:
    // True when every selected table was converted and the transaction committed.
    bool FEfetuaConversao(const TListaParametros& MParams, platform::SourceConnection& BDOrigem,
                          platform::FbDatabase& BDDestino, platform::FbTransaction& Transacao,
                          platform::Gauge& Barra, platform::Label& lblInfo);

private:
    using Leitor = void (TClassesConversaoController::*)(platform::SourceConnection&, platform::FbDatabase&,
                                                         platform::Gauge&, platform::Label&);
    // One step of a run. Chave points to the parameter's name rather than copying it, so the
    // QString must outlive the array; it is dereferenced only while a run is looking up its
    // choices. Converte is called on the current object with ->*.
    struct Tabela {
        const QString* Chave;
        const char* Nome;
        Leitor Converte;
    };
    // The bound is left out here and comes from the initializer in the source file, so an entry is
    // added there alone. The order of the entries is the order of conversion.
    static const Tabela Tabelas[];

    // This and the other converters stored in Tabelas must keep exactly the parameters of Leitor;
    // a changed signature no longer compiles in the array's initializer.
    void PConverteCidades(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                          platform::Gauge& Barra, platform::Label& lblInfo);
    void PConverteClientes(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                           platform::Gauge& Barra, platform::Label& lblInfo);
    void PConverteFornecedores(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                               platform::Gauge& Barra, platform::Label& lblInfo);
    void PConverteClassificacaoFiscal(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                                      platform::Gauge& Barra, platform::Label& lblInfo);
    void PConverteFabricantes(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                              platform::Gauge& Barra, platform::Label& lblInfo);
    void PConverteFamilias(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                           platform::Gauge& Barra, platform::Label& lblInfo);
    void PConverteGruposProdutos(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                                 platform::Gauge& Barra, platform::Label& lblInfo);
    void PConverteProdutos(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                           platform::Gauge& Barra, platform::Label& lblInfo, const QString& ConverteEstoque);
    // The products' entry in the run's table: PConverteProdutos with the
    // run's "CONVERTEESTOQUE".
    void PConverteProdutosDaLista(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                                  platform::Gauge& Barra, platform::Label& lblInfo);

    // Overwritten at the start of every FEfetuaConversao and read when the products' turn comes.
    QString FConverteEstoque;
};
