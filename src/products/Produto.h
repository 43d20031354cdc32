/*
 * Holds one product in memory between reading and writing: setters fill the private fields, and
 * the const Monta methods turn them into bound statements for the write methods to run. A getter
 * therefore returns the value as its setter left it, which for cleaned fields differs from the raw
 * input. Setting a field sends nothing to the database; that waits for a write method. Because a
 * successful write clears the record, a caller must first copy whatever it still needs, then fill
 * the fields again for the next product.
 */
#pragma once
// TConverteProduto: one Quavino product (a row of PRODUTO) while it is
// converted, and its writers. Setters cut texts to their column's width, trim
// or zero-fill codes; numbers are kept as they come. ExecutaSql inserts the
// record, AtualizaProduto and AtualizaProdutoPreco update the row of its code;
// each clears the record after a successful write. The side writers put a
// product's serial control, main supplier link and inventory row in PARAFAT,
// relprfo and inventa.
#include <QDate>
#include <QString>

#include "core/classConversao.h"

// One object can serve row after row over the database handle given at construction. A new column
// takes a field with an initial value, a getter, a setter, a reset in LimpaVariavel and a place in
// MontaInsercao, plus one in MontaAtualizacao if updates have to carry it.
class TConverteProduto : public TConversao {
public:
    // Sets the process-wide short date format to dd/mm/yyyy, then clears the record.
    explicit TConverteProduto(platform::FbDatabase* cBanco);

    // Inserts the record into PRODUTO through QDestino and clears it; a
    // refusal is raised and leaves the record as it was.
    bool ExecutaSql();
    // The same object is reused after each write, so a field missing from this reset would carry
    // one product's value into the next. The initial values in the declarations cover construction
    // alone and do not replace it.
    void LimpaVariavel();
    // Empties PRODUTO and commits the run's transaction; raises on failure.
    void LimpaTabela();
    // The deletion LimpaTabela runs before its commit.
    static QString ComandoLimpeza() { return QStringLiteral("Delete from PRODUTO"); }
    // A Telmora product code as SetCodProd keeps it.
    static QString CodigoProduto(const QString& Value);

    // The statement ExecutaSql runs.
    platform::BoundStatement MontaInsercao() const;

    // --- Named operations no run calls (kept, with their tests) ---------------
    // Updates every column of the row of CodProd (but AliqISS and grade), then clears.
    bool AtualizaProduto();
    // Updates the references, group, main supplier and four prices of the row of CodProd, then clears.
    bool AtualizaProdutoPreco();
    // PARAFAT.CONTROLESERIE of every row becomes the first character of Status; commits.
    void AtivaControleSerie(const QString& Status);
    // Links the product to its main supplier in relprfo; nothing without a supplier.
    void GravaRelPrFo(const QString& sCodProduto, const QString& sPrincipalFornec, const QString& scodprodfornec);
    // An inventory row in inventa for the record's CodProd, dated today; nothing
    // unless the cost is above 0.
    void GravaInventa(const QString& sCodProduto, double sPrecoCusto);
    // The statements AtualizaProduto and AtualizaProdutoPreco run.
    platform::BoundStatement MontaAtualizacao() const;
    // Being const, it leaves the record intact, so the statement can be built and inspected before
    // AtualizaProdutoPreco runs it. CodProd picks the row and has to be set along with the values
    // being changed.
    platform::BoundStatement MontaAtualizacaoPreco() const;

    // --- Properties (reads) ----------------------------------------------------
    QDate Data_Ult_Ent() const { return FData_Ult_Ent; }
    QDate Data_Ult_Rea() const { return FData_Ult_Rea; }
    // Backed by FData_Ult_Alt, whose name is shorter than that of the property.
    QDate Data_Ult_Alteracao() const { return FData_Ult_Alt; }
    // Returns the six-character form: "42" comes back as "000042". Codes that differ after the
    // sixth character become equal, so "1234567" and "1234568" both read "123456" and name the
    // same row. Compare a raw code with this one after passing it through CodigoProduto.
    QString CodProd() const { return FCodProd; }
    // Since the cut at 50 comes before the trim, leading spaces use up room: 3 spaces followed by
    // 50 letters come back as the first 47 letters.
    QString Descricao() const { return FDescricao; }
    QString Descricao2() const { return FDescricao2; }
    QString Descricao3() const { return FDescricao3; }
    QString Referencia() const { return FReferencia; }
    QString RefFabricante() const { return FRefFabricante; }
    // GravaRelPrFo takes the supplier as an argument, so setting this property does not create the
    // link. Read it before ExecutaSql, which empties the record on success.
    QString PrincipalFornecedor() const { return FPrincipalFornecedor; }
    // Keeps the end of a long code, not its start: "1234" gives "234" and "12" gives "012".
    // Characters are taken as received, so a space inside the last three stays in the code.
    QString CodGrupo() const { return FCodGrupo; }
    // Dropping the front can merge codes: "1005" and "5" both read "005".
    QString CodSubGrupo() const { return FCodSubGrupo; }
    QString UnidEntrada() const { return FUnidEntrada; }
    QString UnidSaida() const { return FUnidSaida; }
    QString CodFamilia() const { return FCodFamilia; }
    QString CodTipoProduto() const { return FCodTipoProduto; }
    QString DescricaoPreco() const { return FDescricaoPreco; }
    QString DescricaoPreco2() const { return FDescricaoPreco2; }
    QString DescricaoPreco3() const { return FDescricaoPreco3; }
    QString DescricaoPreco4() const { return FDescricaoPreco4; }
    QString CodLocal() const { return FCodLocal; }
    QString CampoLivre1() const { return FCampoLivre1; }
    QString CampoLivre2() const { return FCampoLivre2; }
    QString CampoLivre3() const { return FCampoLivre3; }
    QString CampoLivre4() const { return FCampoLivre4; }
    QString Observacao() const { return FObservacao; }
    QString ControleSerie() const { return FControleSerie; }
    QString Ativado() const { return FAtivado; }
    QString TipoProd() const { return FTipoProd; }
    QString ProdBloqueado() const { return FProdBloqueado; }
    // The padding counts the characters as received, spaces included: " 12" has three, so it gains
    // one zero in front and becomes "0 12".
    QString CodClasFis() const { return FCodClasFis; }
    // "41" reads back as "041", while a blank stays empty instead of turning into "000". An empty
    // result therefore means that no code was given.
    QString CodTribut00() const { return FCodTribut00; }
    // Text, unlike the three QDate properties above, and returned exactly as it was set.
    QString Dt_Cadastro() const { return FDt_Cadastro; }
    QString Embalagem() const { return FEmbalagem; }
    QString Fornec_Ult_Ent1() const { return FFornec_Ult_Ent1; }
    // Longer codes keep their first 5 characters, the opposite end from CodGrupo: "123456" gives
    // "12345" and "42" gives "00042". Its setter is SetFCodFabric.
    QString CodFabric() const { return FCodFabric; }
    QString CodVolume() const { return FCodVolume; }
    QString TipoEntrega() const { return FTipoEntrega; }
    QString Mensagem00() const { return FMensagem00; }
    QString Mensagem01() const { return FMensagem01; }
    QString CodTribut02() const { return FCodTribut02; }
    QString CodTribut03() const { return FCodTribut03; }
    QString Mensagem02() const { return FMensagem02; }
    QString Mensagem03() const { return FMensagem03; }
    QString ControleLote() const { return FControleLote; }
    QString CodTributDiversos() const { return FCodTributDiversos; }
    QString MensagemDiversos() const { return FMensagemDiversos; }
    // Each of R1 to R4 is made of three independent fields: this text and the matching PercBase
    // and PercIcms numbers further down.
    QString SubsTribSaidaR1() const { return FSubsTribSaidaR1; }
    QString SubsTribSaidaR2() const { return FSubsTribSaidaR2; }
    QString SubsTribSaidaR3() const { return FSubsTribSaidaR3; }
    QString SubsTribSaidaR4() const { return FSubsTribSaidaR4; }
    // The numeric properties start at 0, so a reader cannot tell a value that was never set from
    // one that was set to 0. Amounts and rates are binary doubles, in which 0.1 is not exact, so
    // compare computed values with a tolerance.
    double Sugestao() const { return FSugestao; }
    double Preco() const { return FPreco; }
    double Preco2() const { return FPreco2; }
    double Preco3() const { return FPreco3; }
    double Preco4() const { return FPreco4; }
    // Set by its own setter; changing Preco does not move the old price here.
    double Preco_Anterior() const { return FPreco_Anterior; }
    double Peso() const { return FPeso; }
    double AliqIcmsReg00() const { return FAliqIcmsReg00; }
    double BaseIcmsReg00() const { return FBaseIcmsReg00; }
    double AliqIcmsPdv() const { return FAliqIcmsPdv; }
    double ValorIpi() const { return FValorIpi; }
    double AliqIcmsReg02() const { return FAliqIcmsReg02; }
    double AliqIcmsDiversos() const { return FAliqIcmsDiversos; }
    double BaseIcmsdiversos() const { return FBaseIcmsdiversos; }
    double PercPerda() const { return FPercPerda; }
    double PercBaseSubsTribSaidaR1() const { return FPercBaseSubsTribSaidaR1; }
    double PercIcmsSubsTribSaidaR1() const { return FPercIcmsSubsTribSaidaR1; }
    double PercBaseSubsTribSaidaR2() const { return FPercBaseSubsTribSaidaR2; }
    double PercIcmsSubsTribSaidaR2() const { return FPercIcmsSubsTribSaidaR2; }
    double PercBaseSubsTribSaidaR3() const { return FPercBaseSubsTribSaidaR3; }
    double PercIcmsSubsTribSaidaR3() const { return FPercIcmsSubsTribSaidaR3; }
    double PercBaseSubsTribSaidaR4() const { return FPercBaseSubsTribSaidaR4; }
    double PercIcmsSubsTribSaidaR4() const { return FPercIcmsSubsTribSaidaR4; }
    double Quant_Ult_Ent1() const { return FQuant_Ult_Ent1; }
    double PrecoPromo() const { return FPrecoPromo; }
    double AliqIpi() const { return FAliqIpi; }
    // AtualizaProduto leaves this column out, so a rate changed for an update does not reach the
    // row and goes when the record is cleared.
    double AliqIss() const { return FAliqIss; }
    double Lucro() const { return FLucro; }
    // The field is spelled Flucro2, with a small l, beside FLucro and FLucro3. Names are
    // case-sensitive, so FLucro2 would not compile.
    double Lucro2() const { return Flucro2; }
    double Lucro3() const { return FLucro3; }
    double EstMinimo() const { return FEstMinimo; }
    double EstMaximo() const { return FEstMaximo; }
    double AliqIcmsReg01() const { return FAliqIcmsReg01; }
    double BaseIcmsReg01() const { return FBaseIcmsReg01; }
    double AliqIcmsReg03() const { return FAliqIcmsReg03; }
    double LucroSubStrib() const { return Flucrosubstrib; }
    double PercBaseSubsTribSaida() const { return FPercBaseSubsTribSaida; }
    double PercIcmsSubsTribSaida() const { return FPercIcmsSubsTribSaida; }
    double Comissao() const { return FComissao; }
    QString SubsTrib() const { return FSubsTrib; }
    QString SubsTribSaida() const { return FSubsTribSaida; }
    double DescontoMaximo() const { return FDescontoMax; }
    double Lucro4() const { return FLucro4; }
    QString Fracionado() const { return FFracionado; }
    double Pr_Ult_Ent1() const { return FPrUltEnt1; }
    double BaseIcmsReg02() const { return FBaseIcmsReg02; }
    double BaseIcmsReg03() const { return FBaseIcmsReg03; }
    QString CodTribut01() const { return FCodTribut01; }
    double PercIva() const { return FPercIva; }
    // Starts at 0, not 1. Code that divides by it has to handle a product whose factor was never
    // set, because a double divided by zero gives infinity or NaN instead of stopping.
    double FatorConversao() const { return FFatorConversao; }
    QString CFOPForaUF() const { return FCFOPForaUF; }
    QString CFOPDentroUF() const { return FCFOPDentroUF; }
    // Backed by FMultiplicaDifica; search for that name to find every use of the value.
    QString MultiplicaDivide() const { return FMultiplicaDifica; }
    // Like AliqIss, it is written by the insert and skipped by AtualizaProduto.
    int Grade() const { return FGRADE; }
    QString CodGeneroItem() const { return FCodGeneroItem; }

    // --- Properties written straight into their field ---------------------------
    void SetData_Ult_Ent(const QDate& Value) { FData_Ult_Ent = Value; }
    // Stores the date unchecked, so a null or invalid QDate is kept as it is. Pass SemData() when
    // the source has no date.
    void SetData_Ult_Rea(const QDate& Value) { FData_Ult_Rea = Value; }
    void SetData_Ult_Alteracao(const QDate& Value) { FData_Ult_Alt = Value; }
    // No range is enforced: a negative or oversized discount is stored as given.
    void SetDescontoMaximo(double Value) { FDescontoMax = Value; }
    void SetFracionado(const QString& Value) { FFracionado = Value; }
    void SetPr_Ult_Ent1(double Value) { FPrUltEnt1 = Value; }

    // --- Setters that clean --------------------------------------------------------
    // Trimmed, first 6, zero-filled to 6 (empty gives six zeros).
    void SetCodProd(const QString& Value);
    // First 50, then trimmed.
    void SetDescricao(const QString& Value);
    void SetDescricao2(const QString& Value);
    void SetDescricao3(const QString& Value);
    void SetReferencia(const QString& Value);
    void SetRefFabricante(const QString& Value);
    void SetPrincipalFornecedor(const QString& Value);
    // Blank gives empty; otherwise the last three characters as received, zero-filled to 3.
    void SetCodGrupo(const QString& Value);
    // Empty stays empty; otherwise the last three characters, zero-filled to 3.
    void SetCodSubGrupo(const QString& Value);
    void SetUnidEntrada(const QString& Value);
    void SetUnidSaida(const QString& Value);
    void SetCodFamilia(const QString& Value);
    void SetCodTipoProduto(const QString& Value);
    void SetDescricaoPreco(const QString& Value);
    void SetDescricaoPreco2(const QString& Value);
    void SetDescricaoPreco3(const QString& Value);
    void SetDescricaoPreco4(const QString& Value);
    void SetCodLocal(const QString& Value);
    void SetCampoLivre1(const QString& Value);
    void SetCampoLivre2(const QString& Value);
    void SetCampoLivre3(const QString& Value);
    void SetCampoLivre4(const QString& Value);
    void SetAtivado(const QString& Value);
    // Blank gives empty; otherwise the value as received zero-filled to 4.
    void SetCodClasFis(const QString& Value);
    // Tax situation codes: blank gives empty, otherwise trimmed and zero-filled to 3.
    void SetCodTribut00(const QString& Value);
    void SetCodTribut01(const QString& Value);
    void SetCodTribut02(const QString& Value);
    void SetCodTribut03(const QString& Value);
    void SetCodTributDiversos(const QString& Value);
    void SetEmbalagem(const QString& Value);
    // Blank gives empty; otherwise trimmed, first 5, zero-filled to 5.
    void SetFCodFabric(const QString& Value);
    // Some setters begin with a small "set", here and further down. The call has to match that
    // spelling exactly.
    void setCodVolume(const QString& Value);
    void setTipoEntrega(const QString& Value);
    void SetCFOPForaUF(const QString& Value);
    void SetCFOPDentroUF(const QString& Value);

    // --- Setters that keep the value as it comes ---------------------------------
    void SetObservacao(const QString& Value) { FObservacao = Value; }
    // Belongs to this product's record. AtivaControleSerie works from its own argument and changes
    // PARAFAT for every row, so neither call replaces the other.
    void SetControleSerie(const QString& Value) { FControleSerie = Value; }
    void SetTipoProd(const QString& Value) { FTipoProd = Value; }
    void SetProdBloqueado(const QString& Value) { FProdBloqueado = Value; }
    // The text is not parsed or reformatted, so the caller has to supply it in the form that the
    // column accepts.
    void SetDt_Cadastro(const QString& Value) { FDt_Cadastro = Value; }
    // Carries the F of the field in its name; the matching getter is Fornec_Ult_Ent1.
    void setFFornec_Ult_Ent1(const QString& Value) { FFornec_Ult_Ent1 = Value; }
    // The four messages are not cut to a width, unlike the descriptions, so an overlong text goes
    // into the record whole. The caller has to keep it within the column.
    void SetMensagem00(const QString& Value) { FMensagem00 = Value; }
    void SetMensagem01(const QString& Value) { FMensagem01 = Value; }
    void SetMensagem02(const QString& Value) { FMensagem02 = Value; }
    void SetMensagem03(const QString& Value) { FMensagem03 = Value; }
    void SetControleLote(const QString& Value) { FControleLote = Value; }
    void SetMensagemDiversos(const QString& Value) { FMensagemDiversos = Value; }
    void SetSubsTribSaidaR1(const QString& Value) { FSubsTribSaidaR1 = Value; }
    void SetSubsTribSaidaR2(const QString& Value) { FSubsTribSaidaR2 = Value; }
    void SetSubsTribSaidaR3(const QString& Value) { FSubsTribSaidaR3 = Value; }
    void SetSubsTribSaidaR4(const QString& Value) { FSubsTribSaidaR4 = Value; }
    void SetSubsTrib(const QString& Value) { FSubsTrib = Value; }
    void SetSubsTribSaida(const QString& Value) { FSubsTribSaida = Value; }
    void setMultiplicaDivide(const QString& Value) { FMultiplicaDifica = Value; }
    // No zero-fill here, unlike the group codes: "7" stays "7", so any leading zeros have to come
    // with the value.
    void SetCodGeneroItem(const QString& Value) { FCodGeneroItem = Value; }
    // Numbers are stored without rounding or range checks, so a negative value or a NaN goes
    // through. Conversion from text and rounding have to happen before the call.
    void SetSugestao(double Value) { FSugestao = Value; }
    void SetPreco(double Value) { FPreco = Value; }
    void SetPreco2(double Value) { FPreco2 = Value; }
    void SetPreco3(double Value) { FPreco3 = Value; }
    void SetPreco4(double Value) { FPreco4 = Value; }
    // Call it with the old price explicitly, in any order with SetPreco, since neither setter
    // touches the other's field.
    void SetPrecoAnterior(double Value) { FPreco_Anterior = Value; }
    void SetPeso(double Value) { FPeso = Value; }
    void SetAliqIcmsReg00(double Value) { FAliqIcmsReg00 = Value; }
    void SetBaseicmsReg00(double Value) { FBaseIcmsReg00 = Value; }
    void SetAliqIcmsPdv(double Value) { FAliqIcmsPdv = Value; }
    void SetValorIpi(double Value) { FValorIpi = Value; }
    void SetAliqIcmsReg02(double Value) { FAliqIcmsReg02 = Value; }
    void SetAliqIcmsDiversos(double Value) { FAliqIcmsDiversos = Value; }
    void SetBaseIcmsdiversos(double Value) { FBaseIcmsdiversos = Value; }
    void SetPercPerda(double Value) { FPercPerda = Value; }
    // Sets one number of the R1 group. The text and the other percentage keep their values, so a
    // caller changing the group sets all three.
    void SetPercBaseSubsTribSaidaR1(double Value) { FPercBaseSubsTribSaidaR1 = Value; }
    void SetPercIcmsSubsTribSaidaR1(double Value) { FPercIcmsSubsTribSaidaR1 = Value; }
    void SetPercBaseSubsTribSaidaR2(double Value) { FPercBaseSubsTribSaidaR2 = Value; }
    void SetPercIcmsSubsTribSaidaR2(double Value) { FPercIcmsSubsTribSaidaR2 = Value; }
    void SetPercBaseSubsTribSaidaR3(double Value) { FPercBaseSubsTribSaidaR3 = Value; }
    void SetPercIcmsSubsTribSaidaR3(double Value) { FPercIcmsSubsTribSaidaR3 = Value; }
    void SetPercBaseSubsTribSaidaR4(double Value) { FPercBaseSubsTribSaidaR4 = Value; }
    void SetPercIcmsSubsTribSaidaR4(double Value) { FPercIcmsSubsTribSaidaR4 = Value; }
    void SetQuant_Ult_Ent1(double Value) { FQuant_Ult_Ent1 = Value; }
    void SetPrecoPromo(double Value) { FPrecoPromo = Value; }
    void SetAliqIpi(double Value) { FAliqIpi = Value; }
    void SetAliqIss(double Value) { FAliqIss = Value; }
    void SetLucro(double Value) { FLucro = Value; }
    void setLucro2(double Value) { Flucro2 = Value; }
    void setLucro3(double Value) { FLucro3 = Value; }
    void setLucro4(double Value) { FLucro4 = Value; }
    void SetEstMinimo(double Value) { FEstMinimo = Value; }
    void SetEstMaximo(double Value) { FEstMaximo = Value; }
    void SetAliqIcmsReg01(double Value) { FAliqIcmsReg01 = Value; }
    void SetBaseIcmsReg01(double Value) { FBaseIcmsReg01 = Value; }
    void SetAliqIcmsReg03(double Value) { FAliqIcmsReg03 = Value; }
    void SetLucroSubStrib(double Value) { Flucrosubstrib = Value; }
    // Separate from the R1 to R4 percentages: a value set here is not copied to them, nor theirs
    // to it.
    void SetPercBaseSubsTribSaida(double Value) { FPercBaseSubsTribSaida = Value; }
    void SetPercIcmsSubsTribSaida(double Value) { FPercIcmsSubsTribSaida = Value; }
    void SetComissao(double Value) { FComissao = Value; }
    void SetBaseIcmsReg02(double Value) { FBaseIcmsReg02 = Value; }
    void SetBaseIcmsReg03(double Value) { FBaseIcmsReg03 = Value; }
    void setPercIva(double Value) { FPercIva = Value; }
    void SetFatorConversao(double Value) { FFatorConversao = Value; }
    // Takes an int, so a double passed by mistake is silently truncated: 2.7 becomes 2.
    void SetGrade(int Value) { FGRADE = Value; }

    // The date that stands for "no date": 1 January 1900.
    static QDate SemData();

private:
    // A QDate starts out null, which is not the same as the 1900 date of SemData(). A check for
    // isNull() does not recognise that date, and a comparison with SemData() does not recognise a
    // null one.
    QDate FData_Ult_Ent, FData_Ult_Rea, FData_Ult_Alt;
    // Text fields need no initial value, since a QString starts out empty.
    QString FCodProd, FDescricao, FDescricao2, FDescricao3, FReferencia, FRefFabricante, FPrincipalFornecedor;
    QString FCodGrupo, FCodSubGrupo, FUnidEntrada, FUnidSaida, FCodFamilia, FCodTipoProduto;
    QString FDescricaoPreco, FDescricaoPreco2, FDescricaoPreco3, FDescricaoPreco4, FCodLocal;
    QString FCampoLivre1, FCampoLivre2, FCampoLivre3, FCampoLivre4, FObservacao, FControleSerie, FAtivado;
    QString FTipoProd, FProdBloqueado, FCodClasFis, FCodTribut00, FDt_Cadastro, FEmbalagem, FFornec_Ult_Ent1;
    QString FCodFabric, FCodVolume, FTipoEntrega, FMensagem00, FMensagem01, FCodTribut02, FCodTribut03;
    QString FMensagem02, FMensagem03, FControleLote, FCodTributDiversos, FMensagemDiversos;
    QString FSubsTribSaidaR1, FSubsTribSaidaR2, FSubsTribSaidaR3, FSubsTribSaidaR4;
    // The explicit zeros are needed: a double member without one holds an indeterminate value
    // until something assigns it. Give a new numeric field its own "= 0", because an initializer
    // covers just the name it follows.
    double FSugestao = 0, FPreco = 0, FPreco2 = 0, FPreco3 = 0, FPreco4 = 0, FPreco_Anterior = 0, FPeso = 0;
    double FAliqIcmsReg00 = 0, FBaseIcmsReg00 = 0, FAliqIcmsPdv = 0, FValorIpi = 0, FAliqIcmsReg02 = 0;
    double FAliqIcmsDiversos = 0, FBaseIcmsdiversos = 0, FPercPerda = 0;
    double FPercBaseSubsTribSaidaR1 = 0, FPercIcmsSubsTribSaidaR1 = 0, FPercBaseSubsTribSaidaR2 = 0;
    double FPercIcmsSubsTribSaidaR2 = 0, FPercBaseSubsTribSaidaR3 = 0, FPercIcmsSubsTribSaidaR3 = 0;
    double FPercBaseSubsTribSaidaR4 = 0, FPercIcmsSubsTribSaidaR4 = 0, FQuant_Ult_Ent1 = 0, FPrecoPromo = 0;
    double FAliqIpi = 0, FAliqIss = 0, FLucro = 0, Flucro2 = 0, FLucro3 = 0, FEstMinimo = 0, FEstMaximo = 0;
    double FAliqIcmsReg01 = 0, FBaseIcmsReg01 = 0, FAliqIcmsReg03 = 0, Flucrosubstrib = 0;
    double FPercBaseSubsTribSaida = 0, FPercIcmsSubsTribSaida = 0, FComissao = 0;
    QString FSubsTrib, FSubsTribSaida;
    double FDescontoMax = 0, FLucro4 = 0;
    QString FFracionado;
    double FPrUltEnt1 = 0, FBaseIcmsReg02 = 0, FBaseIcmsReg03 = 0;
    QString FCodTribut01;
    double FPercIva = 0, FFatorConversao = 0;
    QString FCFOPForaUF, FCFOPDentroUF, FMultiplicaDifica;
    // The one whole-number field; it needs its zero for the same reason as the doubles.
    int FGRADE = 0;
    QString FCodGeneroItem;
};
