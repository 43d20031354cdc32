#include "shell/execucao/TabelasConversao.h"

#include <algorithm>

#include "shell/execucao/ClassesConversaoController.h"

#include "catalogue/DescricoesCatalogo.h"
#include "partners/DescricoesParceiros.h"
#include "products/DescricoesProdutos.h"
#include "core/MotorLinhas.h"

namespace {

// The entry of a table described as data: what the list says of it comes from
// its description; `Converte` is the controller's own operation for it, when
// it has one (without, the run hands the description to the engine).
TTabelaConversao Descrita(const QString& Chave, int Linha, const char* Caixa, const char* Rotulo, int Lugar,
                          const TDescricaoLinhas& Linhas, TTabelaConversao::Leitor Converte = nullptr)
{
    std::vector<const char*> Esvazia{Linhas.Destino}, Grava{Linhas.Destino};
    const auto Junta = [](std::vector<const char*>& Tabelas, const char* Tabela) {
        for (const char* t : Tabelas)
            if (qstrcmp(t, Tabela) == 0)
                return;
        Tabelas.push_back(Tabela);
    };
    for (const TLigada& l : Linhas.Ligadas)
        Junta(Grava, l.Linhas->Destino);
    for (const char* t : Linhas.Limpeza.Tambem) {
        Junta(Esvazia, t);
        Junta(Grava, t);
    }
    // The units a step makes are its own rows (a city a customer makes
    // counts with the cities).
    for (const TColunaDescrita& c : Linhas.Colunas)
        if (c.Fonte.Origem == TFonte::De::Unidade)
            Junta(Grava, "UNIDADES");
    return {Chave, Linha, Caixa, Rotulo, Lugar, Linhas.Nome, Linhas.Destino, std::move(Esvazia), std::move(Grava),
            Linhas.Recusa, Converte, NecessidadesDe(Linhas), {}, &Linhas};
}

// The products: the opening stock, posted by the step itself, is one
// movement per product, which Quavino's own triggers turn into the stock per
// company and grid.
TTabelaConversao EntradaDosProdutos(TTabelaConversao::Leitor Converte)
{
    TTabelaConversao t = Descrita(Parametro::Produtos, 7, "chkProdutos", "Produtos", 7, LinhasProdutos(), Converte);
    t.Grava.push_back("MVGERAL");
    t.PrecisaComEstoque.Destino.push_back(
        {QStringLiteral("MVGERAL"), QStringLiteral("CODEMPRESA CODGRADE CODIGOAGENTE CODPROD DOCUMENTO DT_MOVIMENTO "
                                                   "PRECOCUSTO PRECOMEDIO QUANTIDADE TIPOAGENTE TIPOMOV")});
    return t;
}

}  // namespace

TNecessidades NecessidadesDe(const TDescricaoLinhas& Linhas)
{
    TNecessidades n;
    n.Origem.push_back({QString::fromLatin1(Linhas.Origem), motor::ColunasLidas(Linhas).join(u' ')});
    bool Cidades = false, Unidades = false;
    std::vector<const TConsulta*> Consultas;
    const auto Escritas = [&](const TDescricaoLinhas& d) {
        const QString Destino = QString::fromLatin1(d.Destino);
        QStringList Nomes;
        for (const TColunaDescrita& c : d.Colunas) {
            Nomes << QString::fromLatin1(c.Quavino).toUpper();
            Cidades = Cidades || c.Fonte.Origem == TFonte::De::Cidade;
            Unidades = Unidades || c.Fonte.Origem == TFonte::De::Unidade;
            if (c.Fonte.Consulta && std::find(Consultas.begin(), Consultas.end(), c.Fonte.Consulta) == Consultas.end())
                Consultas.push_back(c.Fonte.Consulta);
            for (const regras::Passo& p : c.Regra)
                if (p.op == regras::Op::StrZero)
                    n.Larguras.push_back({Destino, QString::fromLatin1(c.Quavino).toUpper(), p.n});
        }
        n.Destino.push_back({Destino, Nomes.join(u' ')});
    };
    Escritas(Linhas);
    for (const TLigada& l : Linhas.Ligadas)
        Escritas(*l.Linhas);
    for (const TConsulta* c : Consultas) {
        QStringList Colunas{QString::fromLatin1(c->Chave)};
        for (const char* r : c->Respostas)
            Colunas << QString::fromLatin1(r);
        n.Origem.push_back({QString::fromLatin1(c->Tabela), Colunas.join(u' ')});
    }
    // Tables emptied with the step's own are only emptied: no column is named.
    for (const char* t : Linhas.Limpeza.Tambem)
        if (std::none_of(n.Destino.begin(), n.Destino.end(), [&](const auto& d) { return d.Tabela == QLatin1StringView(t); }))
            n.Destino.push_back({QString::fromLatin1(t), QString()});
    if (Cidades) {
        n.Destino.push_back({QStringLiteral("CIDADES"), QStringLiteral("CODCIDADE CIDADE ESTADO")});
        n.Larguras.push_back({QStringLiteral("CIDADES"), QStringLiteral("CODCIDADE"), 5});
    }
    if (Unidades)
        n.Destino.push_back({QStringLiteral("UNIDADES"), QStringLiteral("UNIDADE")});
    return n;
}

const std::vector<TTabelaConversao>& TabelasConversao()
{
    // Each entry: key and the place of its line in the parameter list, check box with its text and place, name,
    // counted table; the tables
    // emptied; the tables whose rows are the step's own (a city a customer
    // creates counts with the cities); a refused row; the reader; what it needs
    // of Telmora (read), of Quavino (written or looked up) and of the widths
    // of the codes it fills with zeros; and what the opening stock adds.
    static const std::vector<TTabelaConversao> Lista = {
    Descrita(Parametro::Cidades, 1, "chkCidades", "Cidades", 0, LinhasCidades(), &TClassesConversaoController::PConverteCidades),
    Descrita(Parametro::Clientes, 0, "chkClientes", "Clientes", 1, LinhasClientes(),
             &TClassesConversaoController::PConverteClientes),
    Descrita(Parametro::Fornecedores, 2, "chkFornecedores", "Fornecedores", 2, LinhasFornecedores(),
             &TClassesConversaoController::PConverteFornecedores),
    Descrita(Parametro::ClassificacaoFiscal, 6, "chkClassificacaoFiscal", "Classificação Fiscal", 3, LinhasClassificacoes(),
             &TClassesConversaoController::PConverteClassificacaoFiscal),
    Descrita(Parametro::Fabricantes, 4, "chkFabricantes", "Fabricantes", 5, LinhasFabricantes(),
             &TClassesConversaoController::PConverteFabricantes),
    Descrita(Parametro::Familias, 5, "chkFamilias", "Famílias", 6, LinhasFamilias(),
             &TClassesConversaoController::PConverteFamilias),
    Descrita(Parametro::Grupos, 3, "chkGruposProdutos", "Grupos", 4, LinhasGrupos(),
             &TClassesConversaoController::PConverteGruposProdutos),
    EntradaDosProdutos(&TClassesConversaoController::PConverteProdutosDaLista),
    };
    return Lista;
}

// Joins the names of the tables a step empties as a Portuguese sentence would: the products give
// "PRODUTO, COMPPROD e PRODUTODETALHE", the cities just "CIDADES". Only the emptied tables are
// named, not those whose rows are merely counted, so MVGERAL and UNIDADES do not appear for the
// products.
QString TabelasEsvaziadas(const TTabelaConversao& Tabela)
{
    QStringList Nomes;
    // The names keep the order of the entry, so the order written there is the order the operator
    // reads.
    for (const char* t : Tabela.Esvazia)
        Nomes << QString::fromLatin1(t);
    // takeLast needs at least one name, so an entry must empty at least one table, as each one in
    // the list does. It also removes that name, leaving in `Nomes` only those that go before the "
    // e ".
    const QString Ultima = Nomes.takeLast();
    // With one table nothing is left to join, and the name stands alone without a leading " e ".
    // With two, the join has a single element and adds no comma, giving the form "A e B"; commas
    // start with the third name.
    return Nomes.isEmpty() ? Ultima : Nomes.join(QStringLiteral(", ")) + QStringLiteral(" e ") + Ultima;
}
