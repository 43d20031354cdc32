#pragma once
// TConverteProdutoDetalhe: one row of PRODUTODETALHE, a product's further tax
// data (PIS and COFINS, the CSOSN code, service codes, promotion and bonus
// points), keyed by the product code. Values are stored as they come.
#include <QString>

#include "core/classConversao.h"

class TConverteProdutoDetalhe : public TConversao {
public:
    // Sets the process-wide short date format to dd/mm/yyyy, then clears the record.
    explicit TConverteProdutoDetalhe(platform::FbDatabase* cBanco);

    void LimpaVariavel();
    // Empties PRODUTODETALHE and commits the run's transaction; raises on failure.
    void LimpaTabela();
    static QString ComandoLimpeza() { return QStringLiteral("Delete from PRODUTODETALHE"); }
    // Inserts the record through QDestino, then clears it; a refusal is raised
    // and leaves the record as it was.
    bool ExecutaSql();
    platform::BoundStatement MontaInsercao() const;

    // --- Named operations no run calls (kept, with their tests) ---------------
    // Updates the row of CodProd with the other 19 columns, then clears.
    bool AtualizaProdutoDetalhe();
    platform::BoundStatement MontaAtualizacao() const;

    QString CodProd() const { return FCODPROD; }
    QString ControleReceituario() const { return FCONTROLERECEITUARIO; }
    QString CodigoAtividade() const { return FCODIGOATIVIDADE; }
    QString CodigoListaServico() const { return FCODIGOLISTASERVICO; }
    QString EspelhoMercServ() const { return FESPELHOMERCSERV; }
    QString ImportadoPortoSeguro() const { return FIMPORTADOPORTOSEGURO; }
    int CodPromocao() const { return FCODPROMOCAO; }
    double AliqPis() const { return FALIQPIS; }
    QString Pis_CST() const { return FPIS_CST; }
    QString PisEnt_CST() const { return FPISENT_CST; }
    int Pis_ST() const { return FPIS_ST; }
    double AliqCofins() const { return FALIQCOFINS; }
    QString Cofins_CST() const { return FCOFINS_CST; }
    QString CofinsEnt_CST() const { return FCOFINSENT_CST; }
    int Cofins_ST() const { return FCOFINS_ST; }
    QString CodCSOSN() const { return FCODCSOSN; }
    double PrecoMaxVenda() const { return FPRECOMAXVENDA; }
    int PontoBonus() const { return FPONTOBONUS; }
    double AliqPisEnt() const { return FALIQPISENT; }
    double AliqCofinsEnt() const { return FALIQCOFINSENT; }

    void SetCODPROD(const QString& Value) { FCODPROD = Value; }
    void SetCONTROLERECEITUARIO(const QString& Value) { FCONTROLERECEITUARIO = Value; }
    void SetCODIGOATIVIDADE(const QString& Value) { FCODIGOATIVIDADE = Value; }
    void SetCODIGOLISTASERVICO(const QString& Value) { FCODIGOLISTASERVICO = Value; }
    void SetESPELHOMERCSERV(const QString& Value) { FESPELHOMERCSERV = Value; }
    void SetImportadoPortoSeguro(const QString& Value) { FIMPORTADOPORTOSEGURO = Value; }
    void SetCODPROMOCAO(int Value) { FCODPROMOCAO = Value; }
    void SetALIQPIS(double Value) { FALIQPIS = Value; }
    void SetPIS_CST(const QString& Value) { FPIS_CST = Value; }
    void SetPISENT_CST(const QString& Value) { FPISENT_CST = Value; }
    void SetPIS_ST(int Value) { FPIS_ST = Value; }
    void SetALIQCOFINS(double Value) { FALIQCOFINS = Value; }
    void SetCOFINS_CST(const QString& Value) { FCOFINS_CST = Value; }
    void SetCOFINSENT_CST(const QString& Value) { FCOFINSENT_CST = Value; }
    void SetCOFINS_ST(int Value) { FCOFINS_ST = Value; }
    void SetCODCSOSN(const QString& Value) { FCODCSOSN = Value; }
    void SetPRECOMAXVENDA(double Value) { FPRECOMAXVENDA = Value; }
    void SetPONTOBONUS(int Value) { FPONTOBONUS = Value; }
    void SetALIQPISENT(double Value) { FALIQPISENT = Value; }
    void SetALIQCOFINSENT(double Value) { FALIQCOFINSENT = Value; }

private:
    QString FCODPROD, FCONTROLERECEITUARIO, FCODIGOATIVIDADE, FCODIGOLISTASERVICO, FESPELHOMERCSERV;
    QString FIMPORTADOPORTOSEGURO;
    int FCODPROMOCAO = 0;
    double FALIQPIS = 0;
    QString FPIS_CST, FPISENT_CST;
    int FPIS_ST = 0;
    double FALIQCOFINS = 0;
    QString FCOFINS_CST, FCOFINSENT_CST;
    int FCOFINS_ST = 0;
    QString FCODCSOSN;
    double FPRECOMAXVENDA = 0;
    int FPONTOBONUS = 0;
    double FALIQPISENT = 0, FALIQCOFINSENT = 0;
};
